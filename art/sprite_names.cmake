# The sixteen sprites in the game's loading order; each source is NAME.txt,
# its file NAME.pic.
set(KELUMA_SPRITES
  mops blume rasen Banane Kirsche kelu-1 kelu-3 zitrone
  krebs2 krebs3 blume-q feuer1 feuer2 leerbild kelu-2 kelu-4)
