#pragma once

#include "app/frame/BaseHeaderViewController.h"

// An article screen without content: the bare page of its base, with no title bar.
class ArticleDetailsVC : public BaseHeaderViewController {
  public:
    void viewDidLoad() override {
        BaseHeaderViewController::viewDidLoad();
        createUI();
    }
    void createUI() {}
};
