#pragma once

#include "app/frame/RootViewController.h"

// The product tab's root screen (third tab). For now only its frame: a white screen.
class ProductViewController : public RootViewController {};
