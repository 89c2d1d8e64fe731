#pragma once

// The four tab root screens that the tab list names, in tab order.
#include "app/college/CollegeViewController.h"
#include "app/home/HomeViewController.h"
#include "app/personal/PersonalViewController.h"
#include "app/products/ProductViewController.h"
