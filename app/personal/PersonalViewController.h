#pragma once

#include "app/frame/RootViewController.h"

class PersonalViewController : public RootViewController {};
