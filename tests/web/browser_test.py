#!/usr/bin/python3
"""The web page in headless Chromium: its pictures equal velmora-render's
byte for byte, exploring writes the desktop's texts, a slow run stays
stoppable, links and scenes round-trip, the self-contained page works from
file:// without a network, and bad scene files are refused with the
desktop's message. Every picture comparison starts from a fresh page: the
noise generator carries on from run to run.

  browser_test.py --page BUILD/web-build/web --render velmora-render --scenes scenes/
"""
import argparse
import pathlib
import sys
import unittest

import page_case
from explore_cases import ExploreTest  # noqa: F401
from file_cases import FileTest  # noqa: F401
from param_cases import ParamTest  # noqa: F401
from share_cases import ShareTest  # noqa: F401
from picture_cases import PanelTest, PictureTest, RunTest  # noqa: F401


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--render', required=True)
    parser.add_argument('--scenes', required=True)
    page_case.ARGS, rest = parser.parse_known_args()
    page_case.ARGS.render = str(pathlib.Path(page_case.ARGS.render).resolve())
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == '__main__':
    main()
