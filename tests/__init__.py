"""The tests' Python modules, run from the repository's root: python3 -m tests.FOLDER.NAME."""
