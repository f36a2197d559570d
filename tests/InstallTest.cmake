# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree BUILD_DIR into the fresh folder STAGE, checks that every file of
# EXPECTED ("|"-separated, relative to the prefix, the console program first) is there, and
# that the installed console program calculates, the gamma function's module included. Run by ctest with `cmake -P`.
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE Installed OUTPUT_QUIET)
if(NOT Installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${Installed}")
endif()
string(REPLACE "|" ";" EXPECTED "${EXPECTED}")
foreach(File IN LISTS EXPECTED)
  if(NOT EXISTS ${STAGE}/usr/${File})
    message(FATAL_ERROR "not installed: ${File}")
  endif()
endforeach()
list(GET EXPECTED 0 Console)
foreach(Case IN ITEMS "1+2*3=7" "gamma(5)=24")
  string(REPLACE "=" ";" Case ${Case})
  list(GET Case 0 Expression)
  list(GET Case 1 Expected)
  execute_process(COMMAND ${STAGE}/usr/${Console} ${Expression} OUTPUT_VARIABLE Result
                  ERROR_VARIABLE Errors RESULT_VARIABLE Ran)
  if(NOT Ran EQUAL 0 OR NOT Result STREQUAL "${Expected}\n")
    message(FATAL_ERROR "installed TallixCLine gave '${Result}' ${Errors}(${Ran}) for ${Expression}")
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
