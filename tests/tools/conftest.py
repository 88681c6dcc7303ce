import sys
from pathlib import Path

# The tools are run from the repository root; make them importable however pytest is started.
ROOT = Path(__file__).resolve().parents[2]
if str(ROOT) not in sys.path:
    sys.path.insert(0, str(ROOT))
