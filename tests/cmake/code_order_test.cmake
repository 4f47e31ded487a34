# Run with -P: the start-up code order's flavours and the link's check of a list.
#   -DSOURCE=<source tree> -DEXE=<an executable linked from this tree> -DWORK=<scratch folder>
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/cmake/CodeOrderFlavour.cmake)
set(failures 0)

# Flags as CMake puts them together (CMAKE_CXX_FLAGS, then the build type's), and the list each
# build is held to. The package's: dpkg-buildflags' -O2 comes before Release's -O3.
set(cases
    "-O2 -g -DNDEBUG|O2"
    "-O3 -DNDEBUG|O3"
    "-g -O2 -ffile-prefix-map=/src=. -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2 -O3 -DNDEBUG|O3-hardened"
    "-g -O2 -fstack-protector-strong -O2 -g -DNDEBUG|O2-hardened"
    "-O2 -D_FORTIFY_SOURCE=2 -g|O2-hardened"
    "-O2 -fstack-protector-strong -fno-stack-protector|O2"
    "-O2 -fno-stack-protector -fstack-protector-all|O2-hardened"
    "-O2 -fstack-protector-explicit|O2"
    "-O2 -D_FORTIFY_SOURCE=2 -U_FORTIFY_SOURCE|O2"
    "-Os -DNDEBUG|Os"
    "-O -g|O1"
    "-g|O0"
    "|O0"
    "-Og -g|Og"
    "-O3 -O0 -g|O0"
    "-O2\t-g|O2"
    "-fno-omit-frame-pointer -O2|O2"
    "-Ofast|Ofast")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 flags)
  list(GET parts 1 wanted)
  string(REPLACE "\\t" "\t" flags "${flags}")
  tolvan_code_order_flavour(got "${flags}")
  if(NOT got STREQUAL wanted)
    message(SEND_ERROR "flavour of \"${flags}\": ${got}, wanted ${wanted}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# The check after the link: quiet when every listed name is there, and naming each one that has
# gone, however few. The executable defines main whatever its flavour.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/whole.order "main\n")
# Two names gone among twenty that are there (main, over and over): fewer than a tenth.
string(REPEAT "main\n" 10 there)
file(WRITE ${WORK}/stale.order "${there}_Z19RenamedStartupStepv\n${there}_Z20AnotherRenamedStepv\n")
foreach(list whole stale)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DEXE=${EXE} -DORDER=${WORK}/${list}.order -DBUILD=${WORK} -P
            ${SOURCE}/cmake/CheckCodeOrder.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps a warning's lines: compare the words alone.
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  if(NOT status EQUAL 0)
    message(SEND_ERROR "the check failed on ${list}.order: ${said}")
    math(EXPR failures "${failures} + 1")
  elseif(list STREQUAL "whole" AND NOT said STREQUAL "")
    message(SEND_ERROR "the check spoke of a list with every name there: ${said}")
    math(EXPR failures "${failures} + 1")
  elseif(list STREQUAL "stale")
    foreach(text "2 of its 22 functions are gone" "_Z19RenamedStartupStepv"
                 "_Z20AnotherRenamedStepv" "bench/code_order.sh -b ${WORK}")
      string(FIND "${said}" "${text}" at)
      if(at LESS 0)
        message(SEND_ERROR "the check of a stale list does not say \"${text}\": ${said}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
    string(REGEX MATCH "for example (.*) Run bench" named "${said}")
    if(" ${CMAKE_MATCH_1} " MATCHES " main ")
      message(SEND_ERROR "the check names main, which is there: ${said}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failures")
endif()
