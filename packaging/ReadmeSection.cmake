# cmake -DREADME=README.md -DOUTPUT=file -P ReadmeSection.cmake: writes the README's section
# "## On Windows" (up to the next section of that level) as the zip's README.txt.
file(READ ${README} readme)
string(FIND "${readme}" "\n## On Windows\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no section \"## On Windows\"")
endif()
math(EXPR body "${start} + 15")
string(SUBSTRING "${readme}" ${body} -1 section)
string(FIND "${section}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()
file(WRITE ${OUTPUT} "Mapvet Checker on Windows\n==========================\n${section}")
