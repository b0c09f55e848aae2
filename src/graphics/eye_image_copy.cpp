// The eye copy is one framebuffer blit with the destination rows reversed; the two framebuffers are
// made once and only their attachments change from frame to frame.
#include "graphics/eye_image_copy.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

EyeImageCopy::~EyeImageCopy()
{
    release();
}

void EyeImageCopy::copy(uint32_t source, uint32_t destination, int32_t width, int32_t height)
{
    if (!source || !destination || width <= 0 || height <= 0) return;
    // The buffer selections belong to the framebuffers, so they are made once with them.
    if (!readTarget) {
        glCreateFramebuffers(1, &readTarget);
        glNamedFramebufferReadBuffer(readTarget, GL_COLOR_ATTACHMENT0);
    }
    if (!drawTarget) {
        glCreateFramebuffers(1, &drawTarget);
        glNamedFramebufferDrawBuffer(drawTarget, GL_COLOR_ATTACHMENT0);
    }
    glNamedFramebufferTexture(readTarget, GL_COLOR_ATTACHMENT0, source, 0);
    glNamedFramebufferTexture(drawTarget, GL_COLOR_ATTACHMENT0, destination, 0);
    // Bytes land as rendered, as a plain resource copy would put them; a blit honours the scissor
    // and the colour mask, so neither may cut it short.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitNamedFramebuffer(readTarget, drawTarget, 0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    // The image belongs to the runtime: leave no attachment pointing at it.
    glNamedFramebufferTexture(drawTarget, GL_COLOR_ATTACHMENT0, 0, 0);
}

void EyeImageCopy::release()
{
    // Without a current context the names died with it.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        if (readTarget) glDeleteFramebuffers(1, &readTarget);
        if (drawTarget) glDeleteFramebuffers(1, &drawTarget);
    }
    readTarget = 0;
    drawTarget = 0;
}
