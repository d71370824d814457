// A looping video of the video manager ("video" in cfg\ui.xml), played from its start each time the
// widget comes on screen and closed when it goes off.
#pragma once

#include <memory>
#include <string>

#include "engine/helpers.h"
#include "platform/draw/image.h"
#include "ui/candy_widget.h"

struct VideoHandle;

class QCVideo : public QCCandyWidget {
  public:
    explicit QCVideo(QCCandyWidget* parent = nullptr);
    ~QCVideo() override;

    void Load(XmlNode node) override;
    // Opens the video from its start into an image of the widget's size; Deactivate closes both.
    void Activate() override;
    void Deactivate() override;
    // Advances the video by one update step; a new frame is copied into the image.
    void Tick() override;
    void Paint(platform::Graphics& g) override;

    const std::string& GetVideoId() const { return mVideoId; }
    // Null off screen and for an id the video manager does not know.
    VideoHandle* GetVideo() const { return mVideo; }
    // Frames shown since the video was last opened.
    int GetShownFrames() const { return mShownFrames; }

  private:
    void OpenVideo();
    void CloseVideo();

    std::unique_ptr<platform::Image> mImage;
    IntPoint mImageSize;  // the size the image was made for
    std::string mVideoId;
    VideoHandle* mVideo = nullptr;
    bool mOnScreen = false;
    int mShownFrames = 0;
};
