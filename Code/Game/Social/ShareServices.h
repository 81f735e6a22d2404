#pragma once
// The two smaller share services: Twitter's compose sheet and the hand-over
// of a picture to the Instagram app, each behind its seam and a process-wide
// manager (both on in this build). Pictures are bare file names of the
// Documents folder. Every share answers once: a sheet that cannot open, an
// app that is not installed or a name Instagram cannot take answer false.
#include <functional>
#include <memory>
#include <string>

class ITwitter {
public:
    virtual ~ITwitter() = default;
    virtual void shareImage(const std::string& imageFile, std::function<void(bool)> onResult) = 0;
};

class IInstagram {
public:
    virtual ~IInstagram() = default;
    virtual bool isInstagramInstalled() = 0;
    virtual void shareImage(const std::string& imageFile, std::function<void(bool)> onResult) = 0;
};

class TwitterIOS : public ITwitter {
public:
    TwitterIOS();
    void shareImage(const std::string& imageFile, std::function<void(bool)> onResult) override;
};

class InstagramIOS : public IInstagram {
public:
    InstagramIOS();
    bool isInstagramInstalled() override;
    void shareImage(const std::string& imageFile, std::function<void(bool)> onResult) override;
};

class TwitterManager : public ITwitter {
public:
    static TwitterManager* getInstance();
    static void destroy();
    static bool IsEnabled() { return true; }
    void shareImage(const std::string& imageFile, std::function<void(bool)> onResult) override
    {
        mpImplementation->shareImage(imageFile, std::move(onResult));
    }

private:
    TwitterManager() : mpImplementation(std::make_unique<TwitterIOS>()) {}
    std::unique_ptr<ITwitter> mpImplementation;
};

class InstagramManager : public IInstagram {
public:
    static InstagramManager* getInstance();
    static void destroy();
    static bool IsEnabled() { return true; }
    bool isInstagramInstalled() override { return mpImplementation->isInstagramInstalled(); }
    void shareImage(const std::string& imageFile, std::function<void(bool)> onResult) override
    {
        mpImplementation->shareImage(imageFile, std::move(onResult));
    }

private:
    InstagramManager() : mpImplementation(std::make_unique<InstagramIOS>()) {}
    std::unique_ptr<IInstagram> mpImplementation;
};
