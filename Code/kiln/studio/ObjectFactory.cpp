/*
 * Keeps a map from class names to creation functions and makes objects through it. The first
 * getInstance() call builds the factory and fills in the widget classes; further records come in
 * through registerClass(), directly or from the two-argument TInfo constructor. createWidget() and
 * createReader() both end in createObject(), the first after translating older names, the second
 * narrowing the result with a cast.
 */
#include "kiln/studio/ObjectFactory.h"

#include "kiln/base/Ref.h"
#include "kiln/ui/UIButton.h"
#include "kiln/ui/UICheckBox.h"
#include "kiln/ui/UIImageView.h"
#include "kiln/ui/UILayout.h"
#include "kiln/ui/UIListView.h"
#include "kiln/ui/UILoadingBar.h"
#include "kiln/ui/UIPageView.h"
#include "kiln/ui/UIScrollView.h"
#include "kiln/ui/UISlider.h"
#include "kiln/ui/UIText.h"
#include "kiln/ui/UITextAtlas.h"
#include "kiln/ui/UITextBMFont.h"
#include "kiln/ui/UITextField.h"

namespace kilnstudio {

namespace {

ObjectFactory* s_sharedFactory = nullptr;

// Gives nullptr for a name outside the table, which createWidget() takes to mean that the name is
// used as it stands.
const char* legacyName(const std::string& name)
{
    static const std::pair<const char*, const char*> table[] = {
        {"Panel", "Layout"},       {"TextArea", "Text"},          {"TextButton", "Button"},
        {"Label", "Text"},         {"LabelAtlas", "TextAtlas"},   {"LabelBMFont", "TextBMFont"},
    };
    for (const auto& [from, to] : table) {
        if (name == from)
            return to;
    }
    return nullptr;
}

} // namespace

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins)
    : _class(type)
    , _fun(ins)
{
    // The map receives a copy made by the defaulted copy constructor, which does not register
    // again, so this record may be destroyed afterwards.
    ObjectFactory::getInstance()->registerClass(*this);
}

ObjectFactory::TInfo::~TInfo()
{
    _class.clear();
    _fun = nullptr;
}

ObjectFactory* ObjectFactory::getInstance()
{
    if (!s_sharedFactory) {
        // The pointer is set before the classes are registered, so a getInstance() call made
        // during registration returns this factory instead of building a second one.
        s_sharedFactory = new ObjectFactory();
        registerWidgetClasses(s_sharedFactory);
    }
    return s_sharedFactory;
}

void ObjectFactory::registerClass(const TInfo& info)
{
    if (info._class.empty())
        return;
    // emplace() leaves an existing entry alone, so a later record of the same name is dropped
    // without notice.
    _typeMap.emplace(info._class, info);
}

kiln::Ref* ObjectFactory::createObject(const std::string& name)
{
    const auto it = _typeMap.find(name);
    if (it == _typeMap.end() || !it->second._fun)
        return nullptr;
    // The local copy keeps the call independent of the iterator, which a registration made inside
    // the creation function could invalidate.
    const TInfo info = it->second;
    return info._fun();
}

kiln::Ref* ObjectFactory::createWidget(std::string& name)
{
    if (const char* renamed = legacyName(name))
        name = renamed;
    return createObject(name);
}

WidgetReaderProtocol* ObjectFactory::createReader(const std::string& name)
{
    // A null from createObject() passes through the cast as null.
    return dynamic_cast<WidgetReaderProtocol*>(createObject(name));
}

void registerWidgetClasses(ObjectFactory* factory)
{
    using namespace kiln::ui;
    const std::pair<const char*, ObjectFactory::Instance> table[] = {
        {"Button", &Button::createInstance},         {"CheckBox", &CheckBox::createInstance},
        {"ImageView", &ImageView::createInstance},   {"Layout", &Layout::createInstance},
        {"ListView", &ListView::createInstance},     {"LoadingBar", &LoadingBar::createInstance},
        {"PageView", &PageView::createInstance},     {"ScrollView", &ScrollView::createInstance},
        {"Slider", &Slider::createInstance},         {"Text", &Text::createInstance},
        {"TextAtlas", &TextAtlas::createInstance},   {"TextBMFont", &TextBMFont::createInstance},
        {"TextField", &TextField::createInstance},
    };
    for (const auto& [name, instance] : table) {
        // Default-made and filled by hand, because the two-argument constructor would register
        // through getInstance() rather than with the factory passed in.
        ObjectFactory::TInfo info;
        info._class = name;
        info._fun = instance;
        factory->registerClass(info);
    }
}

} // namespace kilnstudio
