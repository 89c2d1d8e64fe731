#pragma once

#include "app/frame/RootViewController.h"

// The home tab's root screen (first tab). For now only its frame: a white screen.
class HomeViewController : public RootViewController {};
