# The Windows zip (`cpack -G ZIP` in the build folder; scripts/windows.sh makes it): the
# headless checker, the README's Windows section, the manual page as text and the licence,
# all in one folder named after the package.

set(MAPVET_VERSION_TEXT
  "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(page ${CMAKE_CURRENT_BINARY_DIR}/mapvet-check.1)
set(manual_text ${CMAKE_CURRENT_BINARY_DIR}/mapvet-check.txt)
set(readme_text ${CMAKE_CURRENT_BINARY_DIR}/README.txt)

configure_file(mapvet-check.1.in ${page} @ONLY)
# Plain text: no escape sequences, no overstruck bold.
add_custom_command(OUTPUT ${manual_text}
  COMMAND groff -man -Tutf8 -P-cbou ${page} > ${manual_text}
  DEPENDS ${page}
  COMMENT "Formatting the manual page as text")
add_custom_command(OUTPUT ${readme_text}
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${readme_text}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/ReadmeSection.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/ReadmeSection.cmake
  COMMENT "Taking the README's Windows section")
add_custom_target(mapvet_windows_docs ALL DEPENDS ${manual_text} ${readme_text})

install(TARGETS mapvet-check RUNTIME DESTINATION .)
install(FILES ${readme_text} ${manual_text} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME mapvet-check)
set(CPACK_PACKAGE_VERSION ${MAPVET_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME mapvet-check-${MAPVET_VERSION_TEXT}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
