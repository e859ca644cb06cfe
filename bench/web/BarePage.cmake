# The page's shell without its script: controls that take clicks at once.
file(READ ${IN} page)
string(REPLACE "{{{ SCRIPT }}}" "" page "${page}")
string(REPLACE " class=\"loading\"" "" page "${page}")
file(WRITE ${OUT} "${page}")
