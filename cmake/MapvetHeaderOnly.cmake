# The header-only libraries the headless checker uses, from Debian: CLI11 for its options and
# nlohmann-json for its JSON. A native build finds their CMake packages. A cross build takes
# their headers alone, through a folder of links, and never the host's whole /usr/include,
# where the cross compiler would find the host's system headers.
if(CMAKE_CROSSCOMPILING)
  set(header_only ${CMAKE_BINARY_DIR}/header-only)
  file(MAKE_DIRECTORY ${header_only})
  foreach(folder CLI nlohmann)
    if(NOT EXISTS /usr/include/${folder})
      message(FATAL_ERROR "/usr/include/${folder} is missing: install libcli11-dev and nlohmann-json3-dev")
    endif()
    file(CREATE_LINK /usr/include/${folder} ${header_only}/${folder} SYMBOLIC)
  endforeach()
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${header_only})
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${header_only})
else()
  find_package(CLI11 CONFIG REQUIRED)
  find_package(nlohmann_json CONFIG REQUIRED)
endif()
