# The sample tables' build of a table that repeats an id: it must fail, name the table and the id,
# and leave no table file. cmake -DTOOL= -DSQL= -DOUT= -P table_build_refusal.cmake
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} --unique-ids ${SQL} ${OUT} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "the build of a repeated id succeeded")
endif()
if(NOT errors MATCHES "table GameSymbol repeats id 510")
  message(FATAL_ERROR "the refusal names no table and id: ${errors}")
endif()
if(EXISTS ${OUT} OR EXISTS ${OUT}.tmp)
  message(FATAL_ERROR "a table file was left behind")
endif()
# Without the check (the readers' own fixtures keep such rows on purpose) the same text builds.
execute_process(COMMAND ${TOOL} ${SQL} ${OUT} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUT})
  message(FATAL_ERROR "the plain build failed: ${errors}")
endif()
