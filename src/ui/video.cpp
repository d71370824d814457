#include "ui/video.h"

#include <algorithm>

#include "engine/video/video_manager.h"
#include "platform/app_base.h"
#include "ui/widget_alpha.h"

QCVideo::QCVideo(QCCandyWidget* parent) : QCCandyWidget(parent) {}

QCVideo::~QCVideo() {
    CloseVideo();
}

void QCVideo::Load(XmlNode node) {
    QCCandyWidget::Load(node);
    ReadAttributeString(node, "video_id", mVideoId);
    // Shown by its own "visible" before the id was read.
    if (mOnScreen) OpenVideo();
}

void QCVideo::Activate() {
    QCCandyWidget::Activate();
    mOnScreen = true;
    OpenVideo();
}

void QCVideo::Deactivate() {
    QCCandyWidget::Deactivate();
    mOnScreen = false;
    CloseVideo();
}

void QCVideo::OpenVideo() {
    CloseVideo();
    mImageSize = {GetWidth(), GetHeight()};
    mImage = std::make_unique<platform::Image>(mImageSize.x, mImageSize.y);
    if (VideoManager* videos = GetVideoManager()) mVideo = videos->OpenVideo(mVideoId);
}

// A manager already gone took its handles with it.
void QCVideo::CloseVideo() {
    if (mVideo)
        if (VideoManager* videos = GetVideoManager()) videos->CloseVideo(mVideo);
    mVideo = nullptr;
    mImage.reset();
    mShownFrames = 0;
}

void QCVideo::Tick() {
    QCCandyWidget::Tick();
    VideoManager* videos = GetVideoManager();
    if (!mVideo || !mImage || !videos) return;
    if (!videos->AdvanceVideo(mVideo, float(platform::AppBase::kUpdateStepMs) / 1000.0f)) return;
    // The widget's size may have changed since the last frame (a scaling effect); a size the image
    // refused is not asked for again on every frame.
    if (mImageSize.x != GetWidth() || mImageSize.y != GetHeight()) {
        mImageSize = {GetWidth(), GetHeight()};
        mImage->Resize(mImageSize.x, mImageSize.y);
    }
    videos->CopyVideoFrame(mVideo, mImage.get());
    ++mShownFrames;
    MarkDirty();
}

void QCVideo::Paint(platform::Graphics& g) {
    QCCandyWidget::Paint(g);
    // Until the first frame the image is blank; a video that never decodes draws nothing.
    if (!mImage || mImage->IsEmpty() || mShownFrames == 0) return;
    g.SetDrawMode(platform::DrawMode::Normal);
    SetTreeAlphaColor(g, *this);
    platform::Rect shown{0, 0, std::min(GetWidth(), mImage->GetWidth()),
                         std::min(GetHeight(), mImage->GetHeight())};
    g.DrawImage(mImage.get(), shown, shown);
}
