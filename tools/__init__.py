"""Developer tools for the strategy modules: each command is a subpackage run
with ``python -m``; the modules beside them are what the commands, the
benchmark and the tests share."""
