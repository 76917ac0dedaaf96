{
  "Id": "local-1",
  "RewardedHigh": "local/rewarded/high",
  "RewardedMid": "local/rewarded/mid",
  "RewardedAllPrice": "local/rewarded/all",
  "InterstitialHigh": "local/interstitial/high",
  "InterstitialMid": "local/interstitial/mid",
  "InterstitialAllPrice": "local/interstitial/all",
  "BannerHigh": "local/banner/high",
  "BannerMid": "local/banner/mid",
  "BannerAllPrice": "local/banner/all",
  "MRecBannerHigh": "local/mrec/high",
  "MRecBannerMid": "local/mrec/mid",
  "MRecBannerAllPrice": "local/mrec/all",
  "AppOpenHigh": "local/appopen/high",
  "AppOpenMid": "local/appopen/mid",
  "AppOpenAllPrice": "local/appopen/all",
  "AggressivePreload": 1
}
