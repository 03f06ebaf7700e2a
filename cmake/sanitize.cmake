# VBTX_SANITIZE: builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan-ubsan preset turns it on; fuzz/ uses the same flags for its readers).
option(VBTX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(VBTX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# The environment of the tests of a sanitized build (cmake/vbtx.cmake): leaks inside the
# libraries the suite uses are suppressed, and undefined behaviour ends the test.
set(VBTX_SANITIZER_TEST_ENVIRONMENT)
if(VBTX_SANITIZE)
  add_compile_options(${VBTX_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  set(VBTX_SANITIZER_TEST_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# VBTX_FUZZ: the libFuzzer targets of fuzz/, on the suite's own libraries built with the
# sanitizers (the fuzz preset). With clang++ 16 or later the libraries are instrumented for
# coverage-guided fuzzing; with g++ the targets replay the inputs named on their command line.
option(VBTX_FUZZ "Build the fuzz targets of fuzz/ (with VBTX_SANITIZE)" OFF)
if(VBTX_FUZZ)
  if(NOT VBTX_SANITIZE)
    message(FATAL_ERROR "VBTX_FUZZ needs VBTX_SANITIZE=ON (the fuzz preset sets both)")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
