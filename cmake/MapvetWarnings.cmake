# Warnings every target of the project builds with; MAPVET_WERROR (on in CI) makes them errors.
option(MAPVET_WERROR "Treat compiler warnings as errors" OFF)

function(mapvet_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(MAPVET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
