"""The benchmarks' Python modules, run from the repository's root: python3 -m benchmarks.NAME."""
