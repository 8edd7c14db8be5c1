# Finds the OpenCV modules named as COMPONENTS (core imgproc features2d calib3d ...) and makes an
# imported target OpenCV::<component> for each. Debian ships the CMake configuration of OpenCV
# only in its all-in-one development package, which pulls in every module and its many
# dependencies; the per-module packages hold just the headers and libraries found here. When the
# full configuration is installed it is used instead.
find_package(OpenCV CONFIG QUIET COMPONENTS ${OpenCV_FIND_COMPONENTS})
if(OpenCV_FOUND)
  foreach(component ${OpenCV_FIND_COMPONENTS})
    if(NOT TARGET OpenCV::${component})
      add_library(OpenCV::${component} INTERFACE IMPORTED)
      target_link_libraries(OpenCV::${component} INTERFACE opencv_${component})
    endif()
  endforeach()
  return()
endif()

find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(OpenCV_LIBS)
set(missing)
foreach(component ${OpenCV_FIND_COMPONENTS})
  find_library(OpenCV_${component}_LIBRARY opencv_${component})
  if(OpenCV_${component}_LIBRARY AND OpenCV_INCLUDE_DIR)
    if(NOT TARGET OpenCV::${component})
      add_library(OpenCV::${component} UNKNOWN IMPORTED)
      set_target_properties(OpenCV::${component} PROPERTIES
        IMPORTED_LOCATION "${OpenCV_${component}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIR}")
    endif()
    list(APPEND OpenCV_LIBS OpenCV::${component})
  else()
    list(APPEND missing ${component})
  endif()
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV
  REQUIRED_VARS OpenCV_INCLUDE_DIR OpenCV_LIBS
  REASON_FAILURE_MESSAGE "missing OpenCV modules: ${missing} (Debian: libopencv-<module>-dev)")
