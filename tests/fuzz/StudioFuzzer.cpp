// Feeds arbitrary bytes to the studio readers: as a GUI description (the
// properties reader of the text's version builds whatever widget tree the
// bytes describe) and as an armature description in both its XML and its
// JSON form, whose first armature is then built and played for a few
// frames. Every input must be refused or built without a read or
// write outside a buffer, a null dereference or a runaway recursion.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "kiln/studio/GUIReader.h"
#include "kiln/studio/WidgetPropertiesReader0250.h"
#include "kiln/studio/WidgetPropertiesReader0300.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/ArmatureAnimation.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/armature/DataReaderHelper.h"
#include "kiln/ui/UIWidget.h"

namespace {

// Widgets make sprites, which need the director's texture cache and a GL
// context: one offscreen view for the whole run.
void setUpDirectorOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    kiln::Director::createInstance();
    kiln::KLEAGLView* view = kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, 320, 240), kiln::kEAGLColorFormatRGBA8,
                                                             0x88F0, false, false, 0);
    if (!view)
        return;
    view->retain();
    kiln::Director::getInstance()->setOpenGLView(kiln::GLView::createWithEAGLView(view));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpDirectorOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Armature descriptions, both forms; unloading keeps the registry small.
    kilnstudio::ArmatureLoadContext xmlContext;
    xmlContext.fileName = "fuzz.xml";
    kilnstudio::DataReaderHelper::getInstance()->readXmlDescription(text, xmlContext);
    kilnstudio::ArmatureLoadContext jsonContext;
    jsonContext.fileName = "fuzz.json";
    kilnstudio::DataReaderHelper::getInstance()->readJsonDescription(text, jsonContext);
    // Build and play the first armature the JSON names, a few frames.
    {
        kilnstudio::JsonDocument armatureDocument;
        armatureDocument.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        const auto& dic = *kilnstudio::DictionaryHelper::getInstance();
        const char* name =
            armatureDocument.HasParseError()
                ? nullptr
                : dic.readString(dic.getSubDictionary(armatureDocument, "armature_data", 0), "name");
        if (name && *name) {
            if (kilnstudio::Armature* armature = kilnstudio::Armature::create(name)) {
                armature->getAnimation()->playIndex(0);
                for (int i = 0; i < 4; ++i)
                    armature->update(1.0f / 60.0f);
            }
        }
    }
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    kilnstudio::ArmatureDataManager::getInstance()->unloadConfigFile("fuzz.xml");
    kilnstudio::ArmatureDataManager::getInstance()->unloadConfigFile("");

    kilnstudio::JsonDocument document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
        return 0;
    const char* version = kilnstudio::DictionaryHelper::getInstance()->readString(document, "version");
    kilnstudio::WidgetPropertiesReader* reader = nullptr;
    if (version && kilnstudio::GUIReader::getInstance()->parseVersionNumber(version) >= 250)
        reader = new kilnstudio::WidgetPropertiesReader0300();
    else
        reader = new kilnstudio::WidgetPropertiesReader0250();
    if (kiln::ui::Widget* root = reader->readWidgetTree(document, "/nonexistent/", "fuzz.json"))
        root->setName(root->getName());
    reader->release();
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
