#include "kiln/studio/reader/ImageViewReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UIImageView.h"

namespace kilnstudio {

ImageViewReader* ImageViewReader::getInstance()
{
    static ImageViewReader* const instance = new ImageViewReader();
    return instance;
}

kiln::Ref* ImageViewReader::createInstance()
{
    return getInstance();
}

void ImageViewReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* imageView = dynamic_cast<kiln::ui::ImageView*>(widget);
    if (!imageView)
        return;

    auto& dic = *DictionaryHelper::getInstance();
    kiln::ui::TextureResType type = kiln::ui::TextureResType::LOCAL;
    const std::string name = image(options, "fileNameData", &type);
    if (!name.empty())
        imageView->loadTexture(name, type);
    const bool scale9 = dic.readBool(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    if (scale9) {
        if (dic.hasMember(options, "scale9Width") && dic.hasMember(options, "scale9Height"))
            imageView->setSize(kiln::Size(dic.readFloat(options, "scale9Width"), dic.readFloat(options, "scale9Height")));
        imageView->setCapInsets(widgetoptions::capInsets(options));
    }
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
