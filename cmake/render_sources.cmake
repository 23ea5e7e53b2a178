# The window and the OpenGL renderer: SDL2 for the window, input and GL context (through
# pkg-config), OpenGL for drawing, stb_truetype and stb_image_write from libstb-dev (header-only).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(OpenGL REQUIRED)
list(APPEND PLATFORM_SOURCES
  src/platform/ui/canvas_layout.cpp
  src/platform/ui/hit_test.cpp
  src/platform/render/gl/gl_api.cpp
  src/platform/render/gl/shader.cpp
  src/platform/render/gl/shader_sources.cpp
  src/platform/render/gl/shape_mesh.cpp
  src/platform/render/gl/gpu_geometry.cpp
  src/platform/render/gl/program_cache.cpp
  src/platform/render/gl/quad_batch.cpp
  src/platform/render/gl/canvas_batch.cpp
  src/platform/render/gl/ad_overlay.cpp
  src/platform/render/gl/font_atlas.cpp
  src/platform/render/gl/font_cache.cpp
  src/platform/render/gl/particle_burst.cpp
  src/platform/render/gl/render_targets.cpp
  src/platform/render/gl/quality_profile.cpp
  src/platform/render/gl/png_file.cpp
  src/platform/render/gl_renderer.cpp
  src/platform/app/window.cpp
  src/platform/app/window_loop.cpp
  src/platform/app/screenshot_command.cpp
)
list(APPEND PLATFORM_LIBS PkgConfig::SDL2 OpenGL::GL)
