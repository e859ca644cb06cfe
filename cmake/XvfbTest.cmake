# The tests that need an X server run on one of their own: XVFB_COMMAND is
# the prefix that gives a command a fresh 1024 x 768 screen of 24-bit colour
# (tests/common/run-on-xvfb.py, which hands every path on whole, blanks and
# Cyrillic included, and fails at once with Xvfb's reason when the server does
# not start), and XDOTOOL the real X input they drive it with.
find_program(XVFB Xvfb REQUIRED)
find_program(XAUTH xauth REQUIRED)
find_program(XDOTOOL xdotool REQUIRED)
find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(NASLEDNIK_XVFB_SCREEN "1024x768x24")
set(XVFB_RUN ${SYSTEM_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/common/run-on-xvfb.py)
set(XVFB_COMMAND ${XVFB_RUN} --screen ${NASLEDNIK_XVFB_SCREEN} --)
