# Run with -P after the print module is linked: writes OUTPUT, the linker options that make a
# program export (and link in) every symbol the module MODULE leaves undefined that none of the
# libraries it names as needed defines. Those the module takes from the program that loads it.
find_program(TOLVAN_NM nm REQUIRED)
find_program(TOLVAN_READELF readelf REQUIRED)
find_program(TOLVAN_LDD ldd REQUIRED)

function(dynamic_symbols file mode out)
  execute_process(COMMAND ${TOLVAN_NM} -D ${mode} --format=posix ${file}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "PrintModuleExports: nm failed on ${file}")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    # "name[@version] type ...": weak references ("w", "v") may stay unresolved.
    if(line MATCHES "^([^ @]+)[^ ]* ([A-Za-z])")
      if(mode STREQUAL "--defined-only" OR CMAKE_MATCH_2 STREQUAL "U")
        list(APPEND names ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

dynamic_symbols(${MODULE} --undefined-only wanted)

# The libraries the module needs, where the loader finds them on this machine.
execute_process(COMMAND ${TOLVAN_LDD} ${MODULE} OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "PrintModuleExports: ldd failed on ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${text}")
foreach(line IN LISTS lines)
  if(line MATCHES "=> (/[^ ]+)")
    dynamic_symbols(${CMAKE_MATCH_1} --defined-only defined)
    list(REMOVE_ITEM wanted ${defined})
  endif()
endforeach()
list(REMOVE_DUPLICATES wanted)
list(SORT wanted)

set(options "")
foreach(name IN LISTS wanted)
  string(APPEND options "-Wl,--undefined=${name} -Wl,--export-dynamic-symbol=${name}\n")
endforeach()
# Rewritten only when it changes, so that the programs are not linked again for nothing.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${options}")
list(LENGTH wanted count)
message(STATUS "The print module takes ${count} symbols from the program")
