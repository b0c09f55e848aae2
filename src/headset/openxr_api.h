// The OpenXR declarations the headset uses: the core API plus the OpenGL and EGL bindings, with the
// EGL and GL types taken from libepoxy so they agree with the renderer's own.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_EGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>
