-- The hut's sign: the lantern is lit as the evening begins, and the board swings once it is.
object.play_part("sign_board", "still")
if object.play_part("sign_lamp", "lit", true) then
    object.signal("open")
end
