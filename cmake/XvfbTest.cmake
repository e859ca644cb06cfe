# The tests that need an X server run on one of their own: XVFB_COMMAND is
# the prefix that gives a command a fresh 1024 x 768 screen of 24-bit colour,
# and XDOTOOL the real X input they drive it with.
find_program(XVFB_RUN xvfb-run REQUIRED)
find_program(XDOTOOL xdotool REQUIRED)
set(NASLEDNIK_XVFB_SCREEN "1024x768x24")
set(XVFB_COMMAND ${XVFB_RUN} -a -s "-screen 0 ${NASLEDNIK_XVFB_SCREEN} -nolisten tcp")
