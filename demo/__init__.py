"""Demonstrations of the Corvane Mark plug-in on the project's stand-in host:
``python -m demo`` plays a whole live session on the simulated table."""
