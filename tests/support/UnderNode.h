#pragma once

#include <gtest/gtest.h>

/**
 * The core's tests also run compiled to WebAssembly under node, whose file system and runtime
 * lack a few things of a full system (other processes, locks between them, threads, named pipes,
 * names that are no UTF-8, sparse files, links opened as themselves). A test that needs one
 * skips itself there, saying which: MAPVET_SKIP_UNDER_NODE("no other processes").
 */
#ifdef __EMSCRIPTEN__
#define MAPVET_SKIP_UNDER_NODE(missing) GTEST_SKIP() << "under node: " << (missing)
#else
#define MAPVET_SKIP_UNDER_NODE(missing) static_cast<void>(0)
#endif
