// An order icon of the HUD: the vehicle type's picture in the order's colour, the number of clients
// and a patience gauge that runs down from 100. The player drags it onto a dock of the board; at 0 it
// disappears, and an endless level loses a life. Built from cfg\ui.xml as the "order" element type.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/files/xml.h"
#include "engine/textures/frame_sequence.h"
#include "ui/dialog.h"
#include "world/pick_manager.h"

class QCUIOrder : public QCDialog, public QIIcon {
  public:
    // Texture names of one vehicle type's picture, from the "template_order" template.
    struct Template {
        std::string type, back, avatarClient, icoBack;
    };
    static constexpr float kFullStamina = 100.0f;

    // Reads the "template_order" template of cfg\ui.xml's root; an existing type keeps its first entry.
    static void LoadTemplates(XmlNode uiRoot);
    static void ClearTemplates();
    static const std::map<std::string, Template>& GetTemplates();
    // Fills the widget type row "order"; at start-up, before any dialog loads.
    static void RegisterWidgetType();

    explicit QCUIOrder(QCCandyWidget* parent = nullptr, QCEngine* app = nullptr);
    // The board forgets it when it goes while held.
    ~QCUIOrder() override;

    void Load(XmlNode node) override;
    void Tick() override;
    void Paint(platform::Graphics& g) override;
    void Activate() override;
    void Deactivate() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int clickCount) override;
    void OnEffectFinished(const std::string& commandName, QEffectItem* item) override;

    // QIIcon: the board calls OnDropReleased first, then one of the other two.
    void OnDropReleased() override;
    void OnDropAccepted() override;
    void OnDropRejected() override;
    float GetStamina() override { return mStamina; }

    // A new order's vehicle type: its template, fatigue and happy stamina.
    void SetClientType(const std::string& type);
    // The gauge frame follows; below the warning threshold "warning_order" runs once per order.
    void SetStamina(float value);
    // Moves the widget there unless it is dragged; always kept as the place a drag returns to.
    void SetHomePosition(double x, double y);
    // Selects the counter frame of that many clients when there is one.
    void SetClientCount(int32_t count);
    void SetColor(uint32_t argb) { mColor = argb; }
    void SetStaminaMultiplier(float multiplier) { mStaminaMultiplier = multiplier; }
    void SetEffectReady(bool ready) { mEffectReady = ready; }

    bool IsEffectReady() const { return mEffectReady; }
    bool IsDragging() const { return mDragging; }
    bool IsWarningShown() const { return mWarningShown; }
    uint32_t GetColor() const { return mColor; }
    int32_t GetClientCount() const { return mClientCount; }
    float GetFatigue() const { return mFatigue; }
    double GetHomeX() const { return mHomeX; }
    double GetHomeY() const { return mHomeY; }
    const std::string& GetClientType() const { return mClientType; }
    const FrameSequence& GetStaminaGfx() const { return mStaminaGfx; }
    const FrameSequence& GetCounter() const { return mCounter; }

  private:
    struct Pictures {
        FrameSequence back, avatar, icoBack;
    };
    void drawTemplate(platform::Graphics& g, const platform::Rect& area, float alpha);
    void forEachSequence(void (FrameSequence::*step)());

    uint32_t mColor = 0xFFFFFFFFu;
    float mStamina = 0.0f;
    int32_t mTakeOffsetX = 0, mTakeOffsetY = 0;
    double mHomeX = 0.0, mHomeY = 0.0;
    float mFatigue = 0.0f;
    float mHappyStamina = 0.0f;
    bool mEffectReady = false;
    bool mWarningShown = false;
    float mStaminaWarning = -1.0f;
    int32_t mClientCount = 0;
    std::map<std::string, Pictures> mTemplates;
    FrameSequence mStaminaBack, mStaminaGfx, mCounter;
    std::string mClientType;
    bool mDragging = false;
    float mStaminaMultiplier = 1.0f;
};
