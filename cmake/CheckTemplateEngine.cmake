# Checks that every template of the program folder carries the current page engine (run with cmake -P;
# a test of the build):
#   cmake -DSOURCE_DIR=<sources> -DPROGRAM_DIR=<folder of the executable>
#         [-DBINARY_DIR=<build tree> -DINSTALL_SUBDIR=<lib dir>/kalvio -DSCRATCH_DIR=<empty folder>]
#         -P CheckTemplateEngine.cmake
# Every file of web/engine (and of the Flash player, when installed in web/node_modules) must be in
# each template folder, byte for byte; each template's own files must be there as in the sources; the
# sources must not keep copies of the engine. With BINARY_DIR, the same is checked of an install.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KalvioTemplateEngine.cmake)

kalvio_template_names(${SOURCE_DIR} templates)
kalvio_engine_files(${SOURCE_DIR} engine_files)
kalvio_flash_player_files(${SOURCE_DIR} ruffle_dir ruffle_files)
set(problems)

if(NOT templates)
  list(APPEND problems "no template folders in ${SOURCE_DIR}/TemplateLib")
endif()
if(NOT engine_files)
  list(APPEND problems "no engine files in ${SOURCE_DIR}/web/engine")
endif()

# Compares the copy with its source; notes what is wrong.
function(check_copy source copy)
  if(NOT EXISTS ${copy})
    set(problems ${problems} "missing: ${copy}" PARENT_SCOPE)
    return()
  endif()
  # Each source is hashed once, however many templates carry it.
  get_property(want GLOBAL PROPERTY "kalvio_sha256:${source}")
  if(NOT want)
    file(SHA256 ${source} want)
    set_property(GLOBAL PROPERTY "kalvio_sha256:${source}" ${want})
  endif()
  file(SHA256 ${copy} have)
  if(NOT want STREQUAL have)
    set(problems ${problems} "differs from ${source}: ${copy}" PARENT_SCOPE)
  endif()
endfunction()

function(check_library lib)
  foreach(t IN LISTS templates)
    foreach(f IN LISTS engine_files)
      check_copy(${SOURCE_DIR}/web/engine/${f} ${lib}/${t}/${f})
    endforeach()
    foreach(f IN LISTS ruffle_files)
      check_copy(${ruffle_dir}/${f} ${lib}/${t}/ruffle/${f})
    endforeach()
    file(GLOB_RECURSE own RELATIVE ${SOURCE_DIR}/TemplateLib/${t} ${SOURCE_DIR}/TemplateLib/${t}/*)
    list(FILTER own EXCLUDE REGEX "^ruffle/")
    foreach(f IN LISTS own)
      check_copy(${SOURCE_DIR}/TemplateLib/${t}/${f} ${lib}/${t}/${f})
    endforeach()
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

foreach(t IN LISTS templates)
  foreach(f IN LISTS engine_files)
    if(EXISTS ${SOURCE_DIR}/TemplateLib/${t}/${f})
      list(APPEND problems "a copy of the engine is kept in the sources: TemplateLib/${t}/${f} (edit web/engine/${f} instead)")
    endif()
  endforeach()
endforeach()

check_library(${PROGRAM_DIR}/TemplateLib)

if(DEFINED BINARY_DIR)
  file(REMOVE_RECURSE ${SCRATCH_DIR})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${SCRATCH_DIR} --component templates
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    list(APPEND problems "cmake --install failed: ${out}")
  else()
    check_library(${SCRATCH_DIR}/${INSTALL_SUBDIR}/TemplateLib)
  endif()
  file(REMOVE_RECURSE ${SCRATCH_DIR})
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The templates do not carry the current engine:\n  ${text}\n"
                      "Build again (the build copies web/engine into every template).")
endif()
list(LENGTH templates n)
message(STATUS "${n} templates carry the current engine")
