/*
 * Builds a tree of widgets from a layout and passes events up through it. Load reads the
 * background and the modal flag, then makes the children by type; a child that is itself a dialog
 * runs Load again, so loading is recursive and a per-thread counter bounds it. Clicks and presses
 * climb from dialog to parent dialog. The modal flag is only a wish: Activate or SetModal turns it
 * into a registration with the widget manager, and Deactivate or the destructor ends that.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/app_base.h"
#include "platform/log.h"
#include "platform/widgets/widget_manager.h"
#include "ui/widget_type_registry.h"

QCDialog* gRootDialog = nullptr;

namespace {

// Real layouts nest a few dialogs; a description nested deeper would overflow the loading
// thread's stack and make every tick walk a long chain of parents.
constexpr int kMaxDialogDepth = 32;
// Dialogs of the loading in progress on this thread, the outermost being 1.
thread_local int gLoadDepth = 0;
thread_local bool gDepthLogged = false;

// Counts one dialog in for as long as its Load runs.
class NestedLoad {
  public:
    NestedLoad() {
        // Tests the depth before counting this dialog in: the outermost load sees 0 and allows one
        // new log line, a nested one sees 1 or more and leaves the flag alone.
        if (gLoadDepth++ == 0) gDepthLogged = false;
    }
    ~NestedLoad() { --gLoadDepth; }
    NestedLoad(const NestedLoad&) = delete;
    NestedLoad& operator=(const NestedLoad&) = delete;
};

}  // namespace

XmlNode FindDialogElement(XmlNode node, const std::string& name) {
    // The name goes in as a variable, so that a quote in it cannot change the query.
    pugi::xpath_variable_set variables;
    variables.set("name", name.c_str());
    pugi::xpath_query query("element[@name = $name and @type = 'dialog']", &variables);
    if (!query) return XmlNode();
    return query.evaluate_node(node).node();
}

QCDialog::QCDialog(QCCandyWidget* parent, QCEngine* app) : QCCandyWidget(parent), mApp(app) {}

QCDialog::~QCDialog() {
    // The manager must not keep a pointer to a destroyed dialog, even when Deactivate has not run.
    UnregisterModal();
}

void QCDialog::LoadByName(XmlNode node, const std::string& name, std::initializer_list<const char*> needed) {
    XmlNode found = FindDialogElement(node, name);
    if (!found) return;
    Load(found);
    if (needed.size() == 0) return;
    std::vector<QCCandyWidget*> widgets;
    // Checked after Load, since the children do not exist before it.
    CollectDescendants(widgets);
    for (const char* widget : needed)
        if (std::none_of(widgets.begin(), widgets.end(),
                         [widget](QCCandyWidget* w) { return w->GetName() == widget; }))
            platform::LogLine("ui: layout \"" + name + "\" has no \"" + widget +
                              "\"; the screen goes on without it");
}

void QCDialog::Load(XmlNode node) {
    NestedLoad nested;
    QCCandyWidget::Load(node);
    mBackground.Clear();
    mBackground.Load(node, "normal", GetLogicalRect().w, GetLogicalRect().h);
    if (IsVisibleInTree()) mBackground.AcquireTextures();
    ReadAttributeBool(node, "modal", mModal);
    // The counter includes this dialog: the 31st still loads its elements, the 32nd keeps its
    // background and attributes but skips them. A dialog without elements loses nothing and is not
    // logged.
    if (gLoadDepth >= kMaxDialogDepth && node.child("element")) {
        if (!gDepthLogged)
            platform::LogLine(platform::Printable("ui dialog \"" + GetName() + "\" lies " +
                                                  std::to_string(kMaxDialogDepth) +
                                                  " dialogs deep; the elements inside it are skipped"));
        gDepthLogged = true;
        return;
    }
    for (XmlNode element : node.children("element")) LoadElement(element);
}

void QCDialog::LoadElement(XmlNode element) {
    std::string type, name;
    ReadAttributeString(element, "type", type);
    ReadAttributeString(element, "name", name);
    if (type.empty() || name.empty()) return;
    const WidgetTypeRegistry& types = GetWidgetTypes();
    if (!types.Find(type)) {
        LogMessage("Error! undefined ui-type element <%s>", type.c_str());
        return;
    }
    std::unique_ptr<QCCandyWidget> widget = types.Make(type, mApp, this);
    if (!widget) return;
    // The widget is loaded while the unique_ptr still owns it; ownership passes on in AddChild.
    widget->Load(element);
    // Loading may run on the resource-loading thread: the action starts on the main thread.
    widget->QueueAction("oncreate");
    AddChild(name, std::move(widget));
}

void QCDialog::NotifyParent() {
    if (auto* parent = dynamic_cast<QCDialog*>(GetParent())) parent->OnButtonClick(this);
}

QCDialog* QCDialog::ParentDialog() const {
    // Climbs past widgets that are not dialogs, while NotifyParent, OnDialogMouseDown and
    // MouseMove test the immediate parent only.
    for (QCCandyWidget* w = GetParentWidget(); w; w = w->GetParentWidget())
        if (auto* dialog = dynamic_cast<QCDialog*>(w)) return dialog;
    return nullptr;
}

void QCDialog::OnButtonClick(platform::Widget* sender) {
    // The sender goes up unchanged, so an ancestor that overrides this still sees which widget was
    // clicked.
    if (QCDialog* parent = ParentDialog()) parent->OnButtonClick(sender);
}

void QCDialog::SetModal(bool modal) {
    mModal = modal;
    if (modal) {
        RegisterModal();
    } else {
        UnregisterModal();
    }
}

void QCDialog::OnDialogMouseDown(QCDialog* sender, int x, int y, platform::MouseButton button,
                                 int clickCount) {
    if (auto* parent = dynamic_cast<QCDialog*>(GetParent()))
        parent->OnDialogMouseDown(sender, x, y, button, clickCount);
}

void QCDialog::Tick() {
    QCCandyWidget::Tick();
    // Advances by the fixed update step, converted to seconds, not by measured time.
    mBackground.Update(float(platform::AppBase::kUpdateStepMs) / 1000.0f);
}

void QCDialog::Paint(platform::Graphics& g) {
    g.SetDrawMode(platform::DrawMode::Normal);
    if (mBackground.GetFrameCount() > 0) {
        // Effects leave the alpha unclamped.
        float alpha = std::clamp(GetTreeAlpha(), 0.0f, 1.0f);
        // The conversion truncates, so an alpha of 0.5 gives 127. A float outside the byte's range
        // would be undefined behaviour, hence the clamp first.
        g.SetColor({255, 255, 255, uint8_t(255.0f * alpha)});
        g.SetColorizeImages(true);
        mBackground.Draw(g, {0, 0, GetWidth(), GetHeight()});
    }
    QCCandyWidget::Paint(g);
}

void QCDialog::Activate() {
    QCCandyWidget::Activate();
    mBackground.AcquireTextures();
    if (mModal) RegisterModal();
}

void QCDialog::Deactivate() {
    QCCandyWidget::Deactivate();
    mBackground.ReleaseTextures();
    // Leaves mModal set, so the next Activate registers the dialog again.
    UnregisterModal();
}

void QCDialog::MouseMove(int x, int y) {
    // A move at (5, 7) in a dialog placed at (100, 50) reaches the parent as (105, 57).
    if (auto* parent = dynamic_cast<QCDialog*>(GetParent())) parent->MouseMove(x + GetX(), y + GetY());
}

void QCDialog::MouseDown(int x, int y, int clickCount) {
    // Reported upwards before the base class handles the press, and with coordinates that stay
    // relative to this dialog.
    OnDialogMouseDown(this, x, y, platform::ButtonOfClickCount(clickCount), clickCount);
    QCCandyWidget::MouseDown(x, y, clickCount);
}

// Only a dialog of a tree on a manager can be modal there.
void QCDialog::RegisterModal() {
    // Activate may follow a SetModal(true) that has already registered the dialog; this keeps it
    // from being added twice.
    if (IsRegisteredModal()) return;
    if (platform::WidgetManager* manager = GetManager()) manager->AddModal(this);
}

void QCDialog::UnregisterModal() {
    // Asks for the manager that holds the registration, which is null when there is none, so the
    // destructor can repeat what Deactivate did.
    if (platform::WidgetManager* manager = GetModalManager()) manager->RemoveModal(this);
}
