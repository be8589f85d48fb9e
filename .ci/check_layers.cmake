# Fails when a layer includes one above it: engine/ <- core/ <- ui/ <- slot/, machines/, lobby/,
# social/ <- app/, host/. Nothing but tests/ includes tests/.
# Run as: cmake -DROOT=<source tree> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(above_subsystems app host server tools bench tests)
set(subsystems slot machines lobby social)
set(forbidden_engine core ui ${subsystems} ${above_subsystems})
set(forbidden_core ui ${subsystems} ${above_subsystems})
set(forbidden_ui ${subsystems} ${above_subsystems})
foreach(dir ${subsystems})
  set(forbidden_${dir} ${above_subsystems})
endforeach()
foreach(dir app host server tools bench)
  set(forbidden_${dir} tests)
endforeach()

set(failures 0)
foreach(layer engine core ui ${subsystems} app host server tools bench)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.cc
       ${ROOT}/${layer}/*.in)
  list(JOIN forbidden_${layer} "|" alternatives)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${alternatives})/")
    foreach(line ${lines})
      file(RELATIVE_PATH shown ${ROOT} ${source})
      string(STRIP "${line}" line)
      message(SEND_ERROR "${shown}: not for ${layer}/ to include: ${line}")
      math(EXPR failures "${failures} + 1")
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) against the direction of the layers")
endif()
