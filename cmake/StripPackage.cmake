# Run by CPack on its staging tree before packing: strips the programs and the print module
# the way Debian's tools do (symbols, and the .comment and .note sections that only say which
# compiler built them; a module keeps the symbols it links by). CPACK_TEMPORARY_DIRECTORY is
# the staging tree.
find_program(TOLVAN_STRIP NAMES strip REQUIRED)
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
if(NOT programs)
  message(FATAL_ERROR "StripPackage: no programs under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${TOLVAN_STRIP} --remove-section=.comment --remove-section=.note
                          ${program}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "StripPackage: strip failed on ${program}")
  endif()
endforeach()
file(GLOB_RECURSE modules LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/lib/tolvan/*.so")
if(NOT modules)
  message(FATAL_ERROR "StripPackage: no print module under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(module IN LISTS modules)
  execute_process(COMMAND ${TOLVAN_STRIP} --strip-unneeded --remove-section=.comment
                          --remove-section=.note ${module}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "StripPackage: strip failed on ${module}")
  endif()
endforeach()
