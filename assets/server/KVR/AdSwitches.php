{
  "BannerState": 1,
  "M_Rect_State": 1,
  "M_Rect_Loading_State": 1,
  "AppOpenState": 1,
  "appOpenAdSessionLimit": 2,
  "AdWaitTime": 5,
  "EnableIntersFirstSession": 1,
  "FirstSessionAdInSec": 120,
  "EnableIntersSecondSession": 1,
  "SecondSessionAdInSec": 300,
  "ShowInterstitialAdOnLaunch": 0,
  "EnableLog": 0
}
