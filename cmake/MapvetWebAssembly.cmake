# The core's tests compiled to WebAssembly with Emscripten run under node (ctest starts them
# through the toolchain's emulator, node): they reach the real files through node's own file
# system, exceptions are on (the core throws for every error a user can cause), and memory
# grows up to the 4 GB WebAssembly allows, as in the page. The module sits inside its program's
# JavaScript, which node then runs as it is (a module beside it would be fetched, which node's
# fetch cannot do from a file).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sSINGLE_FILE=1)
