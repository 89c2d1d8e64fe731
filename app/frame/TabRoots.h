#pragma once

// The four tab root screens that the tab list names, in tab order.
#include "app/frame/CollegeViewController.h"
#include "app/frame/HomeViewController.h"
#include "app/frame/PersonalViewController.h"
#include "app/products/ProductViewController.h"
