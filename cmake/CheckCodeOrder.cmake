# Run with -P after the editor is linked: how many of the functions that the start-up order
# file ORDER names the executable EXE still has. Names go away as the code changes; the link
# stays right (lld passes over names it does not find) but lays less of start-up together, so
# a list that has lost much of itself is said, with how to make it again.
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
# More than a tenth gone.
math(EXPR lost_tenfold "${lost} * 10")
if(lost_tenfold GREATER total)
  message(WARNING "The start-up code order (${ORDER}) is stale: ${lost} of its ${total} "
                  "functions are gone from the editor, whose start-up code is then spread "
                  "wider. Run bench/code_order.sh to make it again.")
endif()
