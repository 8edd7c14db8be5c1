# Our own targets are built strict; third-party headers come in as system includes.
function(kalvio_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
