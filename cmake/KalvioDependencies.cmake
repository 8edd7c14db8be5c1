find_package(PkgConfig REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Network Concurrent)
find_package(pugixml REQUIRED)
# Synchronization from the video: features, homographies and correlation.
find_package(OpenCV REQUIRED COMPONENTS core imgproc features2d calib3d)

if(NOT KALVIO_CORE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Widgets OpenGL OpenGLWidgets WebEngineWidgets WebChannel Svg)
  pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
  pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-cpp)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
  # The waveform decodes the media's sound in-process.
  pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
  find_package(GIF REQUIRED)
  find_package(CURL REQUIRED)
  # The FTP backend checks server certificates through the OpenSSL library libcurl is built on.
  find_package(OpenSSL REQUIRED)
  find_package(Qt6Keychain REQUIRED)
endif()

if(KALVIO_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
