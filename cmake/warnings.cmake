# The warnings of the build: -Wall -Wextra everywhere, as errors while VBTX_WERROR is on (the
# default, and what `make test` builds with).
option(VBTX_WERROR "Treat compiler warnings as errors" ON)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports string concatenations of its own headers as overlapping copies at -O2.
  add_compile_options(-Wno-restrict)
endif()
if(VBTX_WERROR)
  add_compile_options(-Werror)
endif()
