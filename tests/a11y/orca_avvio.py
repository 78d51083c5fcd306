#!/usr/bin/env python3
# SPDX-License-Identifier: EUPL-1.2
"""Starts Orca as /usr/bin/orca does, with two differences for a test:
the debug file is written line by line (so that what Orca spoke can be read as soon as
it is spoken, not when a block of it fills up), and no other Orca of the same user is
looked for or replaced (another test, or a user's own Orca, on another display is none
of this one's business).

orca_avvio.py PREFS-DIR DEBUG-FILE
"""

import os
import sys

QUI = os.path.dirname(os.path.abspath(__file__))


def main():
    prefs, file_debug = sys.argv[1:3]
    del sys.argv[1:]
    # Orca imports a module named after each application it meets (its own scripts):
    # this folder's tests must not be among them.
    sys.path[:] = [p for p in sys.path if os.path.abspath(p or ".") != QUI]
    from orca import debug

    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(file_debug, "w", buffering=1, encoding="utf-8")

    from orca import orca

    manager = orca.getSettingsManager()
    if not manager:
        print("orca_avvio: no settings manager", file=sys.stderr)
        return 1
    manager.activate(prefs, {})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
