# Run with -P after the editor is linked: how many of the functions that the start-up order
# file ORDER names the executable EXE, linked in the build folder BUILD, still has. Names go away as the code changes; the link
# stays right (lld passes over names it does not find) but lays less of start-up together, so
# every name it has lost is said, with how to make it again.
find_program(TOLVAN_NM nm REQUIRED)
execute_process(COMMAND ${TOLVAN_NM} --defined-only --format=posix ${EXE}
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "CheckCodeOrder: nm failed on ${EXE}")
endif()
string(REGEX MATCHALL "(^|\n)[^ \n]+" defined "${text}")
list(TRANSFORM defined STRIP)
file(STRINGS ${ORDER} wanted)
list(LENGTH wanted total)
set(missing ${wanted})
list(REMOVE_ITEM missing ${defined})
list(LENGTH missing lost)
# Every name gone is said: one renamed start-up function lands among the cold code and can
# make a 64 kB block of it resident by itself.
if(lost GREATER 0)
  list(SUBLIST missing 0 5 shown)
  list(JOIN shown "\n  " shown)
  message(WARNING "The start-up code order (${ORDER}) is stale: ${lost} of its ${total} "
                  "functions are gone from the editor, for example\n  ${shown}\n"
                  "Run bench/code_order.sh -b ${BUILD} to make it again.")
endif()
