"""Developer tools for the strategy modules; each one is a subpackage run with ``python -m``."""
