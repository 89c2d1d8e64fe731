#pragma once

#include "app/frame/RootViewController.h"

// The personal-centre tab's root screen (fourth tab). For now only its frame: a white screen.
class PersonalViewController : public RootViewController {};
