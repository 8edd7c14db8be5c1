# Lays out the run-time files of the program folder (run with cmake -P):
#   cmake -DSOURCE_DIR=<top of the sources> -DPROGRAM_DIR=<folder of the executable> -P KalvioRuntimeFiles.cmake
#
# shares/ and TemplateLib/ are copied as they are. The page engine (web/engine) is kept once in the
# sources and copied into every template folder here; so is the Flash player (Ruffle), when
# web/node_modules holds it. file(COPY) skips files whose copy is already current, so a build
# that changed nothing copies nothing.
cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR PROGRAM_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "KalvioRuntimeFiles.cmake: ${var} is not set")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/KalvioTemplateEngine.cmake)

file(COPY ${SOURCE_DIR}/shares/ DESTINATION ${PROGRAM_DIR}/shares)

kalvio_template_names(${SOURCE_DIR} templates)
kalvio_engine_files(${SOURCE_DIR} engine_files)
kalvio_flash_player_files(${SOURCE_DIR} ruffle_dir ruffle_files)

foreach(t IN LISTS templates)
  set(dest ${PROGRAM_DIR}/TemplateLib/${t})
  # A ruffle/ folder left in the sources by an older build is not this template's own.
  file(COPY ${SOURCE_DIR}/TemplateLib/${t}/ DESTINATION ${dest} PATTERN ruffle EXCLUDE)
  foreach(f IN LISTS engine_files)
    get_filename_component(sub ${f} DIRECTORY)
    file(COPY ${SOURCE_DIR}/web/engine/${f} DESTINATION ${dest}/${sub})
  endforeach()
  if(ruffle_files)
    foreach(f IN LISTS ruffle_files)
      file(COPY ${ruffle_dir}/${f} DESTINATION ${dest}/ruffle)
    endforeach()
  endif()
endforeach()
