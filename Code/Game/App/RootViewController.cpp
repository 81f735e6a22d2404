/*
 * Keeps one reference on the view for the controller's whole life, and turns the window's
 * callbacks into app notifications and a screen-size call.
 */
#include "App/RootViewController.h"

#include "App/AppNotificationCenter.h"
#include "kiln/base/Director.h"
#include "kiln/platform/Application.h"

RootViewController::RootViewController(kiln::KLEAGLView* view)
    : mpView(view)
{
    if (mpView)
        mpView->retain();
}

RootViewController::~RootViewController()
{
    if (mpView)
        mpView->release();
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(Orientation orientation)
{
    return orientation == LandscapeRight || orientation == LandscapeLeft;
}

void RootViewController::viewWillAppear()
{
    AppNotificationCenter::defaultCenter().postNotification("ORVRootViewControllerWillAppear");
}

void RootViewController::viewDidAppear()
{
    AppNotificationCenter::defaultCenter().postNotification("ORVRootViewControllerDidAppear");
}

void RootViewController::viewWillTransitionToSize()
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Application* application = kiln::Application::getInstance();
    // A size is passed on only once the director, its GL view and the application exist; a change
    // that comes before that is dropped, not remembered.
    if (director && director->getOpenGLView() && application && mpView)
        application->screenSizeChanged(static_cast<int>(mpView->getWidth()), static_cast<int>(mpView->getHeight()));
}
