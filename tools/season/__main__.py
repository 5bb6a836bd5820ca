"""`python3 tools/season ...` runs the season simulator (tools/season/season does the same)."""
import os
import sys

sys.dont_write_bytecode = True  # nothing written beside the tool
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

from season import main  # noqa: E402

sys.exit(main())
