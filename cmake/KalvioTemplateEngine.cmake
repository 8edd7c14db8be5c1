# What every template of TemplateLib carries besides its own files: the page engine of web/engine
# and, where it is installed, the Flash player from npm. Shared by the copy step and its check.

# The template folders of the sources' TemplateLib, by name.
function(kalvio_template_names source_dir out)
  file(GLOB entries RELATIVE ${source_dir}/TemplateLib ${source_dir}/TemplateLib/*)
  set(names)
  foreach(e IN LISTS entries)
    if(IS_DIRECTORY ${source_dir}/TemplateLib/${e})
      list(APPEND names ${e})
    endif()
  endforeach()
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The engine's files, relative to web/engine.
function(kalvio_engine_files source_dir out)
  file(GLOB_RECURSE files RELATIVE ${source_dir}/web/engine ${source_dir}/web/engine/*)
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The Flash player's files (scripts, WebAssembly, licences) and their folder; empty when the npm
# packages of web/ are not installed.
function(kalvio_flash_player_files source_dir out_dir out_files)
  set(dir ${source_dir}/web/node_modules/@ruffle-rs/ruffle)
  set(files)
  if(EXISTS ${dir}/ruffle.js)
    file(GLOB files RELATIVE ${dir} ${dir}/*.js ${dir}/*.wasm ${dir}/LICENSE*)
    list(SORT files)
  endif()
  set(${out_dir} ${dir} PARENT_SCOPE)
  set(${out_files} ${files} PARENT_SCOPE)
endfunction()
