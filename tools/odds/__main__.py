import sys

from tools.odds.command import main

sys.exit(main())
