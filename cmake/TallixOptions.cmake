# SPDX-License-Identifier: GPL-3.0-or-later
# Compile and link settings every Tallix target shares: C++20, warnings, the C library of the
# modules, optional sanitizers.
add_library(tallix_options INTERFACE)
target_compile_features(tallix_options INTERFACE cxx_std_20)
target_compile_options(tallix_options INTERFACE -Wall -Wextra $<$<BOOL:${TALLIX_WERROR}>:-Werror>)
# Debian's GCC links with --as-needed, which leaves the C library out of a module that reaches it
# only through the libraries it links (the chart's, through Qt); a shared object names the C
# library it runs on, as Debian asks of every one.
target_link_options(tallix_options INTERFACE
  "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>:-Wl,--push-state,--no-as-needed,-lc,--pop-state>")
# GCC 12 reports overlaps that cannot happen in inlined std::basic_string code (GCC bug 105651).
target_compile_options(tallix_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(TALLIX_SANITIZE)
  target_compile_options(tallix_options INTERFACE -fsanitize=address,undefined
                                                  -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tallix_options INTERFACE -fsanitize=address,undefined)
  # The instrumentation defeats GCC's flow analysis, which then reports uninitialised
  # values inside the standard library (std::function, std::regex) that cannot occur.
  target_compile_options(tallix_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()

if(TALLIX_SANITIZE_THREAD)
  target_compile_options(tallix_options INTERFACE -fsanitize=thread)
  target_link_options(tallix_options INTERFACE -fsanitize=thread)
endif()

if(TALLIX_FUZZ)
  target_compile_options(tallix_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-sanitize-recover=undefined)
  target_link_options(tallix_options INTERFACE -fsanitize=address,undefined)
endif()

# tallix_library(NAME SOURCES... DEPENDS...): one static library per layer folder.
function(tallix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC tallix_options ${ARG_DEPENDS})
endfunction()
